# Checks that every include under src/ points down the layers (or stays in its own):
#
#   0  base/                        paths, configuration, log, status types
#   1  store/  sheet/               the template database; workbooks
#   2  layout/                      what goes where, device-free: the certificate model, units, text
#                                   layout, and what it measures: fonts, pictures, QR symbols
#   3  paint/                       the one painter, glyph masks, the board's rendering, a row painted
#   4  output/                      PDF files, JPEG export, print jobs, calibration, batch runs, checks
#   5  widgets/                     the widget kit every window uses
#   6  store/ui/ sheet/ui/ output/ui/ editing/   the features' windows and panels
#   7  app/                         the main window and start-up that compose them
#
# The command line (batch/), the workbook reader process (sheetreader/) and the build tools (tools/)
# stand beside the window and may use the core only (layers 0-4).
#
# Usage: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake   (fails with one line per wrong include)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

function(layer_of folder out)
  if(folder STREQUAL "base")
    set(rank 0)
  elseif(folder STREQUAL "store" OR folder STREQUAL "sheet")
    set(rank 1)
  elseif(folder STREQUAL "layout")
    set(rank 2)
  elseif(folder STREQUAL "paint")
    set(rank 3)
  elseif(folder STREQUAL "output")
    set(rank 4)
  elseif(folder STREQUAL "widgets")
    set(rank 5)
  elseif(folder MATCHES "^(store|sheet|output)/ui$" OR folder STREQUAL "editing")
    set(rank 6)
  elseif(folder STREQUAL "app")
    set(rank 7)
  elseif(folder STREQUAL "batch" OR folder STREQUAL "sheetreader" OR folder MATCHES "^tools(/|$)")
    # May use the core (layers 0-4) only; nothing includes it.
    set(rank 4)
  else()
    set(rank "")
  endif()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

# The folder a path (relative to src/) belongs to: "output/ui/X.h" -> output/ui, "output/X.h" -> output.
function(folder_of path out)
  if(path MATCHES "^([^/]+)/ui/")
    set(${out} "${CMAKE_MATCH_1}/ui" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file ${files})
  folder_of("${file}" own_folder)
  layer_of("${own_folder}" own_rank)
  if(own_rank STREQUAL "")
    if(NOT file STREQUAL "app/main.cpp")
      list(APPEND faults "${file}: in no layer (a new folder must be given one in CheckLayers.cmake)")
    endif()
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    folder_of("${target}" target_folder)
    if(target_folder STREQUAL "" OR target_folder STREQUAL own_folder)
      continue()
    endif()
    layer_of("${target_folder}" target_rank)
    if(target_rank STREQUAL "")
      list(APPEND faults "${file}: includes \"${target}\", which is in no layer")
    elseif(target_rank GREATER own_rank)
      list(APPEND faults "${file}: includes \"${target}\" of a higher layer")
    elseif(target_folder STREQUAL "batch" OR target_folder STREQUAL "sheetreader" OR target_folder MATCHES "^tools")
      list(APPEND faults "${file}: includes \"${target}\"; the command line and the tools are used by nothing")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
