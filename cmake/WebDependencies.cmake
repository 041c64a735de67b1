# The browser build's libraries. find_package sees nothing under emscripten, so the same target names are
# made here: header-only libraries through a folder of links (never -I/usr/include, which would shadow
# emscripten's libc), and Bullet, SQLite, Dear ImGui, Recast/Detour and GoogleTest compiled from Debian's
# source packages, which ./fps web unpacks into FPS_WEB_DEPS.
set(FPS_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web-deps" CACHE PATH "Unpacked source packages for the web build")
foreach(dir bullet sqlite3 imgui recastnavigation)
  if(NOT EXISTS "${FPS_WEB_DEPS}/${dir}")
    message(FATAL_ERROR "${FPS_WEB_DEPS}/${dir} is missing: run ./fps web --build-only to fetch it")
  endif()
endforeach()

# Exceptions are the engine's contained script errors: on in every compile and link.
add_compile_options(-fwasm-exceptions)
# Its libc++ has the coroutine types under std::experimental only (platform/engine/core/routine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# __FILE__ (the tests' failure lines) relative to the checkout, so ccache hits from another clone: unity
# batches include their sources by absolute path.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

set(FPS_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${FPS_WEB_INCLUDE}")
foreach(name nlohmann glm fmt CLI)
  if(NOT EXISTS "${FPS_WEB_INCLUDE}/${name}")
    file(CREATE_LINK "/usr/include/${name}" "${FPS_WEB_INCLUDE}/${name}" SYMBOLIC)
  endif()
endforeach()

add_library(fps_web_headers INTERFACE)
target_include_directories(fps_web_headers SYSTEM INTERFACE "${FPS_WEB_INCLUDE}")
add_library(glm::glm ALIAS fps_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS fps_web_headers)
add_library(CLI11::CLI11 ALIAS fps_web_headers)
add_library(fps_web_fmt INTERFACE)
target_link_libraries(fps_web_fmt INTERFACE fps_web_headers)
target_compile_definitions(fps_web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS fps_web_fmt)

# Bullet's unity files at -O2 whatever the build type: -Os makes the physics step 3.5 times slower.
add_library(fps_web_bullet STATIC
  "${FPS_WEB_DEPS}/bullet/src/btLinearMathAll.cpp"
  "${FPS_WEB_DEPS}/bullet/src/btBulletCollisionAll.cpp"
  "${FPS_WEB_DEPS}/bullet/src/btBulletDynamicsAll.cpp")
target_include_directories(fps_web_bullet SYSTEM PUBLIC "${FPS_WEB_DEPS}/bullet/src")
target_compile_options(fps_web_bullet PRIVATE -O2 -w)
set(BULLET_INCLUDE_DIRS "${FPS_WEB_DEPS}/bullet/src")
set(BULLET_LIBRARIES fps_web_bullet)

add_library(fps_web_sqlite STATIC "${FPS_WEB_DEPS}/sqlite3/sqlite3.c")
target_include_directories(fps_web_sqlite SYSTEM PUBLIC "${FPS_WEB_DEPS}/sqlite3")
target_compile_definitions(fps_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(fps_web_sqlite PRIVATE -O2 -w)
add_library(SQLite::SQLite3 ALIAS fps_web_sqlite)

add_library(fps_web_imgui STATIC
  "${FPS_WEB_DEPS}/imgui/imgui.cpp" "${FPS_WEB_DEPS}/imgui/imgui_draw.cpp"
  "${FPS_WEB_DEPS}/imgui/imgui_tables.cpp" "${FPS_WEB_DEPS}/imgui/imgui_widgets.cpp"
  "${FPS_WEB_DEPS}/imgui/backends/imgui_impl_glfw.cpp" "${FPS_WEB_DEPS}/imgui/backends/imgui_impl_opengl3.cpp")
target_include_directories(fps_web_imgui SYSTEM PUBLIC "${FPS_WEB_DEPS}/imgui")
target_compile_definitions(fps_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(fps_web_imgui PRIVATE -O2 -w -sUSE_GLFW=3)

# Named as the system libraries are, so the navigation library links these in the browser build.
set(FPS_WEB_RECAST "${FPS_WEB_DEPS}/recastnavigation")
file(GLOB FPS_WEB_RECAST_SOURCES "${FPS_WEB_RECAST}/Recast/Source/*.cpp")
file(GLOB FPS_WEB_DETOUR_SOURCES "${FPS_WEB_RECAST}/Detour/Source/*.cpp")
add_library(Recast STATIC ${FPS_WEB_RECAST_SOURCES})
target_include_directories(Recast SYSTEM PUBLIC "${FPS_WEB_RECAST}/Recast/Include")
add_library(Detour STATIC ${FPS_WEB_DETOUR_SOURCES})
target_include_directories(Detour SYSTEM PUBLIC "${FPS_WEB_RECAST}/Detour/Include")
foreach(t Recast Detour)
  target_compile_options(${t} PRIVATE -O2 -w)
endforeach()

# Compiled as their sources are laid out (Bullet's are batches already; Recast's files share local names).
set_target_properties(fps_web_bullet fps_web_sqlite fps_web_imgui Recast Detour PROPERTIES UNITY_BUILD OFF)

if(FPS_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -w)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endif()
