# Links with lld when the compiler takes it: the test executables and the
# sanitizer build's big binaries link several times faster than with the
# default linker. -DKELVO_LLD=OFF links with the compiler's default.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KELVO_HAS_LLD)
option(KELVO_LLD "Link with lld" ${KELVO_HAS_LLD})
if(KELVO_LLD AND KELVO_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
