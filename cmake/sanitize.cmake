# Optional sanitizer build: -DKELVO_SANITIZE=address,undefined (any list
# that -fsanitize= takes) instruments the engine, the executable, the tests
# and the benchmarks. scripts/sanitize builds it into build-asan/ and runs
# the unit, gl and e2e labels; scripts/lsan runs the engine on a game folder.
set(KELVO_SANITIZE "" CACHE STRING "Sanitizers to build with (e.g. address,undefined); empty for none")
if(NOT KELVO_SANITIZE)
  return()
endif()
set(KELVO_SANITIZE_FLAGS -fsanitize=${KELVO_SANITIZE} -fno-omit-frame-pointer)
# Undefined behaviour stops the process at its first report, so that the
# test or the engine run it happens in fails.
if(KELVO_SANITIZE MATCHES "undefined")
  list(APPEND KELVO_SANITIZE_FLAGS -fno-sanitize-recover=undefined)
endif()
foreach(lib kelvo_platform kelvo_engine)
  target_compile_options(${lib} PUBLIC ${KELVO_SANITIZE_FLAGS})
  target_link_options(${lib} PUBLIC -fsanitize=${KELVO_SANITIZE})
endforeach()
# The vptr check needs the type information of every class it sees called;
# Debian's glslang is built without RTTI, so the shader compiler's calls into
# it would not link. Only that file goes without the check.
if(KELVO_SANITIZE MATCHES "undefined|vptr")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/d3dx/HlslCompiler.cpp
    TARGET_DIRECTORY kelvo_platform PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
# ThreadSanitizer: the functions built in one version per processor kind
# (target_clones) are chosen by a resolver that the loader calls before the
# sanitizer's run time is set up; instrumented, it crashes the program
# before main. Those two files go without the thread check.
if(KELVO_SANITIZE MATCHES "thread")
  set_source_files_properties(${CMAKE_SOURCE_DIR}/foundation/ArchiveFormat.cpp
    ${CMAKE_SOURCE_DIR}/foundation/MersenneTwister.cpp
    TARGET_DIRECTORY kelvo_engine PROPERTIES COMPILE_OPTIONS -fno-sanitize=thread)
endif()
