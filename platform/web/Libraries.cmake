# The browser build's compiler settings and library targets (included by the top-level
# CMakeLists.txt after its find_package calls when the compiler is emscripten's).
# The libraries come from the prefix that tools/web-deps builds (CMAKE_FIND_ROOT_PATH).

# The game catches jsoncpp's exceptions; emscripten compiles them out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The SDL2 family's static-only builds export NAME::NAME-static; the layers link NAME::NAME.
foreach(lib SDL2_ttf SDL2_image SDL2_mixer)
  if(TARGET ${lib}::${lib}-static AND NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
  endif()
endforeach()

# FreeType was built with zlib (compressed font tables), but CMake's FindFreetype does not say so.
find_package(ZLIB REQUIRED)
if(TARGET Freetype::Freetype)
  set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
