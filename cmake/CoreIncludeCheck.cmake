# Fails the build when a file of klimora_core includes a header of QtWidgets
# or QtPrintSupport (under any of its names), a generated form header, or a
# header of the program that is not itself part of the core. Linking only
# QtCore and QtGui does not stop that: their include root reaches every module.

set(_check_dir "${CMAKE_BINARY_DIR}/core-include-check")
file(MAKE_DIRECTORY "${_check_dir}")

# The names a forbidden module installs, less those QtCore or QtGui also have
# (Qt 6 moved QAction and friends into QtGui).
set(_forbidden "")
set(_allowed "")
foreach(_module Widgets PrintSupport Core Gui)
    get_target_property(_dirs Qt${KLIMORA_QT}::${_module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(_dir IN LISTS _dirs)
        if(_dir MATCHES "/Qt${_module}$" AND IS_DIRECTORY "${_dir}")
            file(GLOB _headers RELATIVE "${_dir}" "${_dir}/*")
            string(TOLOWER "${_headers}" _headers)
            if(_module STREQUAL "Widgets" OR _module STREQUAL "PrintSupport")
                list(APPEND _forbidden ${_headers} "qt${_module}")
            else()
                list(APPEND _allowed ${_headers})
            endif()
        endif()
    endforeach()
endforeach()
string(TOLOWER "qtwidgets;qtprintsupport" _modules)
list(APPEND _forbidden ${_modules})
list(REMOVE_DUPLICATES _forbidden)
if(_allowed)
    list(REMOVE_ITEM _forbidden ${_allowed})
endif()
list(LENGTH _forbidden _count)
if(_count LESS 50)
    message(FATAL_ERROR "Could not list the headers of Qt${KLIMORA_QT}::Widgets for the core include check")
endif()
string(REPLACE ";" "\n" _forbidden_text "${_forbidden}")
file(WRITE "${_check_dir}/forbidden.txt" "${_forbidden_text}\n")

get_property(_core_files GLOBAL PROPERTY KLIMORA_CORE_FILES)
string(REPLACE ";" "\n" _core_text "${_core_files}")
file(WRITE "${_check_dir}/core-files.txt" "${_core_text}\n")

set(KLIMORA_CORE_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/check-core-includes.cmake")
add_custom_command(OUTPUT "${_check_dir}/passed.stamp"
    COMMAND ${CMAKE_COMMAND} -DCORE_LIST=${_check_dir}/core-files.txt
            -DFORBIDDEN_LIST=${_check_dir}/forbidden.txt -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -P "${KLIMORA_CORE_CHECK_SCRIPT}"
    COMMAND ${CMAKE_COMMAND} -E touch "${_check_dir}/passed.stamp"
    DEPENDS "${KLIMORA_CORE_CHECK_SCRIPT}" ${_core_files} "${_check_dir}/core-files.txt"
            "${_check_dir}/forbidden.txt"
    COMMENT "Checking that the core includes no widget header"
    VERBATIM)
add_custom_target(klimora_core_include_check DEPENDS "${_check_dir}/passed.stamp")
add_dependencies(klimora_core klimora_core_include_check)
