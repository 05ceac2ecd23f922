# Checks the Windows-only archive code with the MinGW-w64 cross compiler:
# builds and links the automation adapter's COM core, and type-checks the
# Windows side of the Qt code (the server wrapper and the factory's choice)
# against this machine's Qt headers, which MinGW reads for a _WIN32 target.
# Without a cross compiler the test reports "no cross compiler" and CTest
# counts it as skipped.
find_program(MINGW_CXX NAMES x86_64-w64-mingw32-g++ x86_64-w64-mingw32-g++-posix)
if(NOT MINGW_CXX)
  message("no cross compiler: x86_64-w64-mingw32-g++ not found (package g++-mingw-w64-x86-64); "
          "the Windows archive code is not checked")
  return()
endif()
file(MAKE_DIRECTORY ${WORK_DIR})
set(flags -std=c++20 -Wall -Wextra -Werror -I${SOURCE_DIR}/src)

execute_process(
  COMMAND ${MINGW_CXX} ${flags}
          ${SOURCE_DIR}/src/search/comcore.cpp ${SOURCE_DIR}/tests/search/comadapter_main.cpp
          -o ${WORK_DIR}/comadapter.exe -lole32 -loleaut32 -luuid -ladvapi32
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the automation adapter does not build for Windows")
endif()

string(REPLACE "|" ";" qt_includes "${QT_INCLUDE_DIRS}")
set(qt_flags)
foreach(dir ${qt_includes})
  # -isystem: Qt's own headers are not this program's to keep warning-free.
  list(APPEND qt_flags -isystem ${dir})
endforeach()
foreach(source comsearchserver.cpp S4_TLB.cpp archivechoice.cpp)
  execute_process(
    COMMAND ${MINGW_CXX} ${flags} ${qt_flags} -fsyntax-only
            ${SOURCE_DIR}/src/search/${source}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not compile for Windows")
  endif()
endforeach()
