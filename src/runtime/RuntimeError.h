// The run-time error a handler raises: a number and a description, as the forms runtime reports it.
#pragma once

#include <stdexcept>
#include <string>

namespace lightstring {

// A run-time error of the forms runtime. Thrown by conversions, property accesses and the shape
// builder; the runtime catches it around every handler it dispatches and reports it (see
// HandlerReport.h), so the handler ends and the program goes on.
class RuntimeError : public std::runtime_error {
 public:
  // The numbers are the forms runtime's own.
  enum Number : int {
    Overflow = 6,
    TypeMismatch = 13,
    InvalidPropertyValue = 380,
  };

  RuntimeError(Number number, const std::string& description)
      : std::runtime_error(description), number_(number) {}

  Number number() const { return number_; }

  // The standard errors, with their standard descriptions.
  static RuntimeError overflow() { return {Overflow, "Overflow"}; }
  static RuntimeError typeMismatch() { return {TypeMismatch, "Type mismatch"}; }
  static RuntimeError invalidPropertyValue() {
    return {InvalidPropertyValue, "Invalid property value"};
  }

 private:
  Number number_;
};

}  // namespace lightstring
