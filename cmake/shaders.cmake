# HLSL vertex shaders: glslang (HLSL front end, SPIR-V back end) and the C API
# of SPIRV-Cross, as Debian ships them.
find_package(glslang CONFIG REQUIRED)
pkg_check_modules(SPIRV_CROSS_C REQUIRED IMPORTED_TARGET spirv-cross-c-shared)
target_compile_definitions(kelvo_platform PRIVATE ENABLE_HLSL)
target_link_libraries(kelvo_platform PUBLIC
  glslang::glslang glslang::SPIRV glslang::glslang-default-resource-limits
  PkgConfig::SPIRV_CROSS_C)

# The HLSL compiler program (hlslc/), beside the engine: the engine never
# runs the compiler above in its own process (platform/d3dx/HlslCompilerProcess.h).
add_executable(kelvo_hlslc ${CMAKE_SOURCE_DIR}/hlslc/main.cpp)
target_compile_options(kelvo_hlslc PRIVATE ${KELVO_WARNINGS})
target_link_libraries(kelvo_hlslc PRIVATE kelvo_platform)
set_target_properties(kelvo_hlslc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Made whenever the engine is (the engine is defined after this file).
cmake_language(DEFER CALL add_dependencies kelvo kelvo_hlslc)
