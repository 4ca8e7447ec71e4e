# Fails when a layer's sources include around the include roots the build gives them: a Qt
# module's header by its module folder (<QtWidgets/QWidget>) in a layer that does not link that
# module, which the Qt root every Qt user sees would otherwise let compile, or a relative path
# that climbs out of its folder ("../core/Globals.h"). Run as
#   cmake -DLAYER=<name> -DSOURCES=<file;...> -DQT_MODULES=<Core;Gui;...> -DSTAMP=<file> -P check-includes.cmake
cmake_minimum_required(VERSION 3.25)
set(known_modules Core Gui Widgets PrintSupport Concurrent Test Network Xml Sql Svg OpenGL DBus
    OpenGLWidgets Multimedia)
set(problems)
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
      if(CMAKE_MATCH_1 MATCHES "(^|/)\\.\\.?/")
        list(APPEND problems "${source}: ${line} (a relative path around the include roots)")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<Qt([A-Za-z]+)[/>]")
      set(module ${CMAKE_MATCH_1})
      if(module IN_LIST known_modules AND NOT module IN_LIST QT_MODULES)
        list(APPEND problems "${source}: ${line} (Qt ${module} is not linked by ${LAYER})")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that reach around ${LAYER}'s roots:\n  ${text}")
endif()
file(TOUCH ${STAMP})
