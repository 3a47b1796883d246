# lightstring_check_links: fails the configuration when a library links, directly or through
# what it links, anything outside a given list.
#
#   lightstring_check_links(<target> ALLOWED <library>...)
#
# Call it after every folder is read, so that each library's link interface is complete. The
# walk reads LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES of the target and the latter of
# everything it reaches;
# a generator expression other than $<LINK_ONLY:...> counts as a name of its own, so an unclear
# link fails rather than passes.

# Appends to the variable `out` every library that `library` brings into a link, itself excluded.
function(_lightstring_link_closure library out)
  set(seen "")
  set(pending "")
  # What it links to build itself, and what it hands on to whatever links it.
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(direct ${library} ${property})
    if(direct)
      list(APPEND pending ${direct})
    endif()
  endforeach()
  while(pending)
    list(POP_FRONT pending item)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    # "::@(...)" and "::@" mark links made from another folder than the target's.
    if(item STREQUAL "" OR item MATCHES "^::@" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(TARGET ${item})
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND pending ${interface})
      endif()
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(lightstring_check_links library)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "ALLOWED")
  _lightstring_link_closure(${library} linked)
  set(foreign ${linked})
  if(ARG_ALLOWED)
    list(REMOVE_ITEM foreign ${ARG_ALLOWED})
  endif()
  if(foreign)
    list(JOIN foreign ", " names)
    list(JOIN ARG_ALLOWED ", " allowed)
    message(FATAL_ERROR "${library} may link only ${allowed}, but links ${names}")
  endif()
endfunction()
