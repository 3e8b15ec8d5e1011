# Precompiled headers: the standard library headers that most files include
# are parsed once per library instead of once per file, which was about half
# of a file's compile time (a fresh build, as CI makes it, is mostly those
# parses). The tests add GoogleTest to theirs (tests/CMakeLists.txt).
# Off by default when a compiler launcher such as ccache is set: ccache
# does not cache files compiled with a precompiled header, and a cached
# build is faster still. -DKELVO_PCH=OFF also shows a file that uses a
# standard header it does not include.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(kelvo_pch_default OFF)
else()
  set(kelvo_pch_default ON)
endif()
option(KELVO_PCH "Precompile the common standard library headers" ${kelvo_pch_default})

set(KELVO_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <functional> <map> <memory> <mutex> <set> <string> <string_view>
  <thread> <unordered_map> <utility> <vector>)

# Gives the target its own precompiled header of KELVO_PCH_HEADERS and the
# extra headers named.
function(kelvo_precompile target)
  if(KELVO_PCH)
    target_precompile_headers(${target} PRIVATE ${KELVO_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# The target uses the precompiled header of `from`, built once for both;
# both must be compiled with the same options (a header that does not fit
# is skipped by the compiler with a warning, and the file parses its
# headers itself).
function(kelvo_reuse_precompiled target from)
  if(KELVO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

kelvo_precompile(kelvo_platform)
kelvo_precompile(kelvo_engine)
