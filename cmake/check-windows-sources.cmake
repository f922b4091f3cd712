# cmake -DCOMPILER=<g++ for MinGW-w64 or empty> -DINCLUDE_LIST=<file> -DSOURCE_DIR=<dir>
#       -P check-windows-sources.cmake
# No Windows toolkit can be linked here, so the code only Windows builds is
# at least compiled, against the toolkit's own headers, by the Windows cross
# compiler: a "_windows.cpp" file and any file with a branch for one system.
# INCLUDE_LIST names the toolkit's include folders, one per line.

if(NOT COMPILER)
    message("SKIPPED: no MinGW-w64 cross compiler (apt-get install g++-mingw-w64-x86-64)")
    return()
endif()

file(STRINGS "${INCLUDE_LIST}" _includes)
set(_flags -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I${SOURCE_DIR})
foreach(_dir IN LISTS _includes)
    if(NOT _dir STREQUAL "")
        # The toolkit's headers were written for its own Windows build and
        # warn under this one; only the program's code has to be clean.
        list(APPEND _flags -isystem ${_dir})
    endif()
endforeach()

set(_sources "")
foreach(_folder app dialogs params report simulation)
    file(GLOB_RECURSE _files "${SOURCE_DIR}/${_folder}/*.cpp")
    foreach(_file IN LISTS _files)
        file(STRINGS "${_file}" _branches REGEX "Q_OS_WIN|Q_OS_UNIX|_WIN32")
        if(_file MATCHES "_windows\\.cpp$" OR _branches)
            list(APPEND _sources "${_file}")
        endif()
    endforeach()
endforeach()
if(NOT _sources)
    message(FATAL_ERROR "no Windows-only source found under ${SOURCE_DIR}")
endif()

set(_failed "")
foreach(_file IN LISTS _sources)
    file(RELATIVE_PATH _name "${SOURCE_DIR}" "${_file}")
    execute_process(COMMAND "${COMPILER}" ${_flags} "${_file}"
                    RESULT_VARIABLE _result ERROR_VARIABLE _errors OUTPUT_VARIABLE _errors)
    if(_result EQUAL 0)
        message("compiled for Windows: ${_name}")
    else()
        message("${_errors}")
        list(APPEND _failed "${_name}")
    endif()
endforeach()
if(_failed)
    string(REPLACE ";" ", " _text "${_failed}")
    message(FATAL_ERROR "does not compile for Windows: ${_text}")
endif()
