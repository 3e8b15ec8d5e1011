# The program's own version: major.minor.build.revision. The build and
# revision numbers stamp replay files, the server user agent and the text
# variable "<System.BuildNo>".
set(KELVO_VERSION_MAJOR 1)
set(KELVO_VERSION_MINOR 0)
set(KELVO_VERSION_BUILD 1)
set(KELVO_VERSION_REVISION 0)

# Only the version record reads them, so a new number rebuilds one file.
set_source_files_properties(${CMAKE_SOURCE_DIR}/core/AppVersion.cpp PROPERTIES COMPILE_DEFINITIONS
  "KELVO_VERSION_MAJOR=${KELVO_VERSION_MAJOR};KELVO_VERSION_MINOR=${KELVO_VERSION_MINOR};KELVO_VERSION_BUILD=${KELVO_VERSION_BUILD};KELVO_VERSION_REVISION=${KELVO_VERSION_REVISION}")
