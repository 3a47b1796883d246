# The Windows program file's resources: the program icon and the version resource of
# packaging/lightstring.rc, with the .ico written at build time from the program icon's own images
# by lightstring_make_icon (a Windows program too, so it runs through the cross-compiling
# emulator, Wine).
enable_language(RC)

# Adds the resource script to `target` and makes the icon file that it includes.
function(lightstring_add_windows_resources target)
  set(resource_dir ${CMAKE_BINARY_DIR}/resources)
  set(ico_file ${resource_dir}/lightstring.ico)
  set(resource_script ${PROJECT_SOURCE_DIR}/packaging/lightstring.rc)
  add_custom_command(OUTPUT ${ico_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${resource_dir}
    COMMAND lightstring_make_icon ${ico_file}
    DEPENDS lightstring_make_icon
    COMMENT "Writing the program icon lightstring.ico"
    VERBATIM)
  add_custom_target(lightstring_windows_icon DEPENDS ${ico_file})
  target_sources(${target} PRIVATE ${resource_script})
  set_source_files_properties(${resource_script} PROPERTIES
    OBJECT_DEPENDS ${ico_file}
    INCLUDE_DIRECTORIES ${resource_dir})
  add_dependencies(${target} lightstring_windows_icon)
endfunction()
