# The report engine prints with Qt Print Support and draws metafiles with
# libwmf's player through a drawing device of ours (metafile_player.cpp);
# the player is loaded at run time, so only libwmf's headers are needed
# here. Qt's SVG module writes the SVG pictures of the graph control.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport Svg)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBWMF REQUIRED libwmf)
target_include_directories(platform_qt PRIVATE ${LIBWMF_INCLUDE_DIRS})
target_link_libraries(platform_qt PUBLIC Qt6::PrintSupport Qt6::Svg ${CMAKE_DL_LIBS})
