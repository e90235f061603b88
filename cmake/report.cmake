# The report engine prints with Qt Print Support and draws metafiles as SVG:
# libwmf converts them (loaded at run time, see metafile_svg.cpp, so only its
# headers are needed here), Qt's SVG module draws them. The print setup
# dialog of the Qt backend is Qt Print Support's too.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport Svg)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBWMF REQUIRED libwmf)
target_include_directories(platform_qt PRIVATE ${LIBWMF_INCLUDE_DIRS})
target_link_libraries(platform_qt PUBLIC Qt6::PrintSupport Qt6::Svg ${CMAKE_DL_LIBS})
