# The sound devices and the streaming thread behind platform/sound_device.h,
# one OBJECT library per backend. Executables link exactly one of them:
#   zem_sound_dsound   the Windows intro (DirectSound)
#   zem_sound_sdl      the Linux intro (SDL2 audio)
#   zem_sound_virtual  tests and tools, both builds (a cursor its caller moves)
#   zem_sound_web      the browser intro (platform/web/)
add_library(zem_sound_virtual OBJECT ${CMAKE_CURRENT_LIST_DIR}/offscreen/sound_virtual.cpp)

if(ZEM_WINDOWS)
  add_library(zem_sound_dsound OBJECT ${CMAKE_CURRENT_LIST_DIR}/win32/sound_dsound.cpp)
  target_link_libraries(zem_sound_dsound PUBLIC dsound)
elseif(NOT EMSCRIPTEN)
  add_library(zem_sound_sdl OBJECT ${CMAKE_CURRENT_LIST_DIR}/sdl/sound_sdl.cpp)
  target_link_libraries(zem_sound_sdl PUBLIC SDL2::SDL2)
endif()
