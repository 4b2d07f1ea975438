# Precompiled headers: the Qt, GoogleTest and standard headers that most
# files of a kind include, compiled once and reused by every target of that
# kind. Parsed anew, they take over half of each such file's compile time.
#
#   WIDGETS   Qt Widgets: the platform layer, the window, the program, and
#             the tests and benchmarks that link them without Qt Test
#   QT_TEST   the same with Qt Test, once per test directory: Qt Test gives
#             each directory its own QT_TESTCASE_* definitions
#   HARNESS   GoogleTest and QImage: the end-to-end harness, its tests and
#             the benchmarks that drive the program through it
#
# A target reuses the header of the kind's first target, and GCC uses it
# only when the target defines every macro that first one did (it says so
# under -Winvalid-pch, which CMake turns on); the first target of each kind
# is therefore one with no definitions of its own.

set(bv_widgets_headers
  <QAccessible> <QAction> <QApplication> <QEvent> <QImage> <QKeyEvent> <QLabel> <QMenu>
  <QMenuBar> <QMouseEvent> <QPaintEvent> <QPainter> <QPointer> <QScreen> <QString>
  <QStringList> <QTimer> <QWidget> <QWindow>
  <algorithm> <cmath> <functional> <memory> <optional> <string> <utility> <vector>)
set(bv_qt_test_headers ${bv_widgets_headers} <QElapsedTimer> <QTest>)
set(bv_harness_headers
  <gtest/gtest.h> <QImage>
  <algorithm> <chrono> <filesystem> <fstream> <functional> <memory> <optional> <sstream>
  <stdexcept> <string> <thread> <vector>)

# bv_precompile_headers(TARGET KIND): TARGET compiles with KIND's headers
# already parsed.
function(bv_precompile_headers target kind)
  if(kind STREQUAL "QT_TEST")
    set(key bv_pch_${kind}_${CMAKE_CURRENT_SOURCE_DIR})
  else()
    set(key bv_pch_${kind})
  endif()
  if(kind STREQUAL "HARNESS")
    # GCC 12 at -O2 warns of copies out of bounds inside std::string's
    # inline code (its operator+ among them) once <string> comes from a
    # precompiled header, and not otherwise; the harness joins strings
    # throughout. These three warnings are all it gives there.
    target_compile_options(${target} PRIVATE
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  # moc's output for the target's headers, none of which declares a QObject
  # class: an empty file, which would only load the headers.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  get_property(first GLOBAL PROPERTY ${key})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
    return()
  endif()
  if(kind STREQUAL "WIDGETS")
    target_precompile_headers(${target} PRIVATE ${bv_widgets_headers})
  elseif(kind STREQUAL "QT_TEST")
    target_precompile_headers(${target} PRIVATE ${bv_qt_test_headers})
  elseif(kind STREQUAL "HARNESS")
    target_precompile_headers(${target} PRIVATE ${bv_harness_headers})
  else()
    message(FATAL_ERROR "bv_precompile_headers: no kind ${kind}")
  endif()
  set_property(GLOBAL PROPERTY ${key} ${target})
endfunction()
