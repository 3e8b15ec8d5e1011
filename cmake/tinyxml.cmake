# TinyXML 2.6 from Debian. Debian builds the library with TIXML_USE_STL (its
# header defines it too), so every user must see the same define, or the
# class layouts would differ from the library's.
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
target_compile_definitions(kelvo_engine PUBLIC TIXML_USE_STL)
target_link_libraries(kelvo_engine PUBLIC PkgConfig::TINYXML)
