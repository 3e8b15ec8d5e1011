# The image layer decodes PNG, JPEG, BMP and TGA with stb_image and encodes
# DXT blocks with stb_dxt (Debian's libstb-dev); tests write their image
# files with stb_image_write from the same library.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(kelvo_platform PUBLIC PkgConfig::STB)
