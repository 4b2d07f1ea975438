# One check of the desktop files, run by ctest as `cmake -DCHECK=... -P`:
#   entry_validates     desktop-file-validate reports no error and no warning
#   metainfo_validates  appstreamcli validate --no-net reports none either
#   files_agree         entry, metainfo, icon, manual page, changelog and
#                       copyright name the same id, program, version, licence
#   install_layout      an install holds exactly the program and those files,
#                       the icon also as PNGs in the usual sizes, each as
#                       large as its directory says, and appstreamcli
#                       validate-tree accepts it; with SOURCE_DIR, of a tree
#                       made afresh in BUILD_DIR in which only the program's
#                       target is built, as scripts/run and scripts/package
#                       build it
# Hints, notes and pedantic remarks of the validators are let through.

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

function(need_tool path name package)
  if(NOT path OR NOT EXISTS "${path}")
    fail("${name} not found: install the Debian package ${package}")
  endif()
endfunction()

# Runs a validator; fails on a non-zero exit or on any line of its output
# that `bad_lines` matches.
function(run_validator bad_lines)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT status EQUAL 0)
    fail("${ARGN} exited with ${status}")
  endif()
  if("${out}${err}" MATCHES "${bad_lines}")
    fail("${ARGN} reported an error or a warning")
  endif()
endfunction()

# The program has no homepage of its own yet, and the metainfo names none:
# AppStream 1.0 warns of a missing one (url-homepage-missing), and that
# warning alone is let through as a note. AppStream before 1.0 knows no
# such tag and refuses to override it.
set(appstream_overrides)
if(CHECK MATCHES "^(metainfo_validates|install_layout)$" AND APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" --version OUTPUT_VARIABLE appstream_version)
  if(appstream_version MATCHES "version: ([0-9]+)\\." AND CMAKE_MATCH_1 GREATER_EQUAL 1)
    set(appstream_overrides --override=url-homepage-missing=info)
  endif()
endif()

# The app id: the one .desktop file in data/ gives it, and the metainfo and
# icon must carry the same name.
file(GLOB entries RELATIVE "${DATA_DIR}" "${DATA_DIR}/*.desktop")
list(LENGTH entries entry_count)
if(NOT entry_count EQUAL 1)
  fail("expected one .desktop file in ${DATA_DIR}, found: ${entries}")
endif()
string(REGEX REPLACE "\\.desktop$" "" app_id "${entries}")
set(entry "${DATA_DIR}/${app_id}.desktop")
set(metainfo "${DATA_DIR}/${app_id}.metainfo.xml")
set(icon "${DATA_DIR}/${app_id}.svg")

function(expect_contains file text)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    fail("${file} does not contain: ${text}")
  endif()
endfunction()

if(CHECK STREQUAL "entry_validates")
  need_tool("${DESKTOP_FILE_VALIDATE}" desktop-file-validate desktop-file-utils)
  # Its exit status is 0 even for errors it calls not yet fatal.
  run_validator("(error|warning):" "${DESKTOP_FILE_VALIDATE}" "${entry}")

elseif(CHECK STREQUAL "metainfo_validates")
  need_tool("${APPSTREAMCLI}" appstreamcli appstream)
  run_validator("(^|\n)[EW]: " "${APPSTREAMCLI}" validate --no-net --explain
    ${appstream_overrides} "${metainfo}")

elseif(CHECK STREQUAL "files_agree")
  if(NOT app_id MATCHES "^[a-z][a-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
    fail("${app_id} is not a reverse-DNS id")
  endif()
  foreach(file "${metainfo}" "${icon}")
    if(NOT EXISTS "${file}")
      fail("missing ${file}")
    endif()
  endforeach()

  file(STRINGS "${entry}" entry_lines ENCODING UTF-8)
  foreach(line
      "Type=Application"
      "Name=Bacteria and Viruses"
      "Name[ru]=Бактерии и вирусы"
      "Exec=bacteria-viruses"
      "Icon=${app_id}"
      "Terminal=false"
      "Categories=Education;Science;Biology;")
    list(FIND entry_lines "${line}" at)
    if(at EQUAL -1)
      fail("${entry} has no line: ${line}")
    endif()
  endforeach()

  foreach(text
      "<id>${app_id}</id>"
      "<launchable type=\"desktop-id\">${app_id}.desktop</launchable>"
      "<binary>bacteria-viruses</binary>"
      "<name>Bacteria and Viruses</name>"
      "<name xml:lang=\"ru\">Бактерии и вирусы</name>"
      "<metadata_license>CC0-1.0</metadata_license>"
      "<project_license>MIT</project_license>"
      "<release version=\"${VERSION}\"")
    expect_contains("${metainfo}" "${text}")
  endforeach()

  # The field's corner: the window's sky blue, the grid's black, the viruses'
  # green.
  foreach(text "<svg" "viewBox=" "#a6caf0" "#000000" "#008000")
    expect_contains("${icon}" "${text}")
  endforeach()

  # The version and the licence, as the package and the manual page give them.
  file(STRINGS "${DATA_DIR}/changelog" first_line LIMIT_COUNT 1)
  if(NOT first_line MATCHES "^bacteria-viruses \\(${VERSION}\\) ")
    fail("the changelog's last entry is not version ${VERSION}: ${first_line}")
  endif()
  expect_contains("${DATA_DIR}/bacteria-viruses.1" "\"bacteria-viruses ${VERSION}\"")
  expect_contains("${DATA_DIR}/copyright" "License: MIT")
  expect_contains("${DATA_DIR}/../LICENSE" "MIT License")

elseif(CHECK STREQUAL "install_layout")
  need_tool("${APPSTREAMCLI}" appstreamcli appstream)
  if(SOURCE_DIR)
    # Unoptimised and without the benchmarks, which the install leaves out
    # anyway: the cheapest tree that builds the program.
    file(REMOVE_RECURSE "${BUILD_DIR}")
    execute_process(
      COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
        "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE= -DBV_BENCHMARKS=OFF
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      fail("configuring ${BUILD_DIR} failed:\n${out}${err}")
    endif()
    execute_process(
      COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target bacteria-viruses
        --parallel ${BUILD_JOBS}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      fail("building the program in ${BUILD_DIR} failed:\n${out}${err}")
    endif()
  endif()
  file(REMOVE_RECURSE "${STAGE_DIR}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGE_DIR}"
      "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("install failed:\n${out}${err}")
  endif()

  set(root "${STAGE_DIR}${PREFIX}")
  file(GLOB_RECURSE installed RELATIVE "${root}" "${root}/*")
  list(SORT installed)
  # The PNG sizes of the icon theme's usual directories, up to the size
  # software centres show.
  set(png_sizes 16 22 24 32 48 64 128 256)
  set(expected
    bin/bacteria-viruses
    share/applications/${app_id}.desktop
    share/doc/bacteria-viruses/changelog.gz
    share/doc/bacteria-viruses/copyright
    share/icons/hicolor/scalable/apps/${app_id}.svg
    share/man/man1/bacteria-viruses.1.gz
    share/metainfo/${app_id}.metainfo.xml)
  foreach(size ${png_sizes})
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${app_id}.png)
  endforeach()
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " got "${installed}")
    string(REPLACE ";" "\n  " want "${expected}")
    fail("installed:\n  ${got}\nexpected:\n  ${want}")
  endif()
  file(GLOB_RECURSE outside RELATIVE "${STAGE_DIR}" "${STAGE_DIR}/*")
  foreach(path ${outside})
    string(FIND "${STAGE_DIR}/${path}" "${root}/" at)
    if(NOT at EQUAL 0)
      fail("installed outside ${PREFIX}: /${path}")
    endif()
  endforeach()
  # A PNG's width and height are the big-endian words at bytes 16 and 20,
  # after its signature and the IHDR chunk's length and type.
  foreach(size ${png_sizes})
    set(png "${root}/share/icons/hicolor/${size}x${size}/apps/${app_id}.png")
    file(READ "${png}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 16 dimensions)
    math(EXPR word "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" word "${word}")
    string(TOLOWER "${word}" word)
    string(LENGTH "${word}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    set(want "${zeros}${word}${zeros}${word}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL want)
      fail("${png} is not a ${size} x ${size} PNG (its header: ${header})")
    endif()
  endforeach()
  # find_program finds only files that may be run.
  find_program(program bacteria-viruses PATHS "${root}/bin" NO_DEFAULT_PATH NO_CACHE)
  if(NOT program)
    fail("bin/bacteria-viruses is not executable")
  endif()

  run_validator("(^|\n)[EW]: " "${APPSTREAMCLI}" validate-tree --no-net ${appstream_overrides}
    "${root}")

else()
  fail("unknown check: ${CHECK}")
endif()
