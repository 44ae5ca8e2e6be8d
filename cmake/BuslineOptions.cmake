# Compiler options for the project's own targets: strict warnings, treated as errors.
# No -ffast-math anywhere: several counters of the game rely on exact IEEE single precision.
function(busline_target_options target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wimplicit-fallthrough -Werror)
endfunction()

# A library of ours: sources relative to the calling folder, headers reached as "engine/core/x.h".
function(busline_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  busline_target_options(${target})
  set_property(GLOBAL APPEND PROPERTY BUSLINE_LIBRARIES ${target})
endfunction()
