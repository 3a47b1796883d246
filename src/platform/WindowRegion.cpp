// What a WindowRegion is on every platform: the owner of one native region.
#include "platform/WindowRegion.h"

#include "NativeTypes.h"

namespace lightstring {

WindowRegion::WindowRegion() = default;
WindowRegion::WindowRegion(std::unique_ptr<NativeRegion> native) : native_(std::move(native)) {}
WindowRegion::WindowRegion(WindowRegion&& other) noexcept = default;
WindowRegion& WindowRegion::operator=(WindowRegion&& other) noexcept = default;
WindowRegion::~WindowRegion() = default;

void WindowRegions::deleteObject(WindowRegion& region) { region = WindowRegion(); }

}  // namespace lightstring
