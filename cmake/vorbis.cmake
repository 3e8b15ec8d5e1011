# The sound tests and the sound benchmark encode their own small Ogg Vorbis
# files with libvorbisenc; the engine itself only decodes.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)

function(kelvo_link_vorbis_encoder)
  if(TARGET test_sound)
    target_link_libraries(test_sound PRIVATE PkgConfig::VORBISENC)
  endif()
  if(TARGET bench_SoundMix)
    target_sources(bench_SoundMix PRIVATE ${CMAKE_SOURCE_DIR}/tests/sound/support/OggEncoder.cpp)
    target_link_libraries(bench_SoundMix PRIVATE PkgConfig::VORBISENC)
  endif()
endfunction()

# The test and benchmark targets are made after this file is read.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kelvo_link_vorbis_encoder)
