# HLSL vertex shaders: glslang (HLSL front end, SPIR-V back end) and the C API
# of SPIRV-Cross, as Debian ships them.
find_package(glslang CONFIG REQUIRED)
pkg_check_modules(SPIRV_CROSS_C REQUIRED IMPORTED_TARGET spirv-cross-c-shared)
target_compile_definitions(kelvo_platform PRIVATE ENABLE_HLSL)
target_link_libraries(kelvo_platform PUBLIC
  glslang::glslang glslang::SPIRV glslang::glslang-default-resource-limits
  PkgConfig::SPIRV_CROSS_C)
