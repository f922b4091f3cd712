# Build options that change how fast and how strictly the tree builds, not
# what it builds. Included by the top CMakeLists after the warning options.

option(KLIMORA_WERROR "Treat every compiler warning as an error (scripts/test.sh sets it)" OFF)
option(KLIMORA_BUILD_BENCH "Build the benchmarks along with the tests" ON)
option(KLIMORA_PCH "Precompile the toolkit's headers" ON)
set(KLIMORA_TEST_OPTIMIZATION "" CACHE STRING
    "Optimisation of the tests' own code, e.g. -O1; empty: the build type's")

# -Werror travels in a response file, not on the command line: run.sh and
# test.sh share build/, and a changed command line would recompile every
# object there whenever the two scripts take turns. An object compiled while
# the option was off keeps its warnings unreported until it is compiled again;
# a fresh tree sees every warning.
set(_werror_file "${CMAKE_BINARY_DIR}/werror.rsp")
if(KLIMORA_WERROR)
    set(_werror_text "-Werror\n")
else()
    set(_werror_text "\n")
endif()
file(CONFIGURE OUTPUT "${_werror_file}" CONTENT "${_werror_text}")
add_compile_options("@${_werror_file}")

# Link options for the programs only the tests and benchmarks run: gold
# (with GCC) or lld (with clang, where gold warns about the sanitizer
# runtime) link each of them three to five times faster than the default
# linker. The program that ships keeps the default one.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(_fast_linker lld)
else()
    set(_fast_linker gold)
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${_fast_linker})
check_cxx_source_compiles("int main() { return 0; }" KLIMORA_HAVE_LD_${_fast_linker})
unset(CMAKE_REQUIRED_LINK_OPTIONS)
set(KLIMORA_TEST_LINK_OPTIONS "")
if(KLIMORA_HAVE_LD_${_fast_linker})
    set(KLIMORA_TEST_LINK_OPTIONS -fuse-ld=${_fast_linker})
endif()

# The toolkit headers nearly every source file reads, by the modules a
# target links: CORE QtCore alone, GUI adds QtGui, WIDGETS adds QtWidgets.
set(KLIMORA_PCH_CORE
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QList> <QLocale> <QMap> <QObject> <QPointer> <QRegularExpression> <QSettings>
    <QString> <QStringList> <QTemporaryDir> <QTimer> <QVariant> <QVector>
    <algorithm> <functional> <memory> <vector>)
set(KLIMORA_PCH_GUI
    ${KLIMORA_PCH_CORE}
    <QColor> <QFont> <QFontMetrics> <QGuiApplication> <QImage> <QPainter> <QPixmap>
    <QScreen> <QWindow>)
set(KLIMORA_PCH_WIDGETS
    ${KLIMORA_PCH_GUI}
    <QAction> <QApplication> <QDateEdit> <QDialog> <QGridLayout> <QLabel> <QLCDNumber>
    <QLineEdit> <QMainWindow> <QMenu> <QMenuBar> <QMessageBox> <QPushButton> <QSlider>
    <QSpinBox> <QStatusBar> <QTimeEdit> <QWidget>)
set(KLIMORA_PCH_TEST <QSignalSpy> <QtTest>)

# klimora_use_pch(TARGET CORE|GUI|WIDGETS [TEST]): TARGET compiles against the
# precompiled toolkit headers of that kind (TEST adds Qt Test's). A header
# is only valid for the flags it was built with, so the first target of a
# kind in a folder builds it and the others of that kind and folder reuse
# it; targets whose flags differ from their folder's others need a kind of
# their own.
function(klimora_use_pch target kind)
    if(NOT KLIMORA_PCH)
        return()
    endif()
    if(NOT kind MATCHES "^(CORE|GUI|WIDGETS)$")
        message(FATAL_ERROR "klimora_use_pch: kind must be CORE, GUI or WIDGETS, not '${kind}'")
    endif()
    set(headers ${KLIMORA_PCH_${kind}})
    if("TEST" IN_LIST ARGN)
        string(APPEND kind "_TEST")
        list(APPEND headers ${KLIMORA_PCH_TEST})
    endif()
    string(MAKE_C_IDENTIFIER "${CMAKE_CURRENT_SOURCE_DIR}" folder)
    set(key "KLIMORA_PCH_HOST_${kind}_${folder}")
    get_property(host GLOBAL PROPERTY ${key})
    if(host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    else()
        target_precompile_headers(${target} PRIVATE ${headers})
        set_property(GLOBAL PROPERTY ${key} ${target})
    endif()
endfunction()
