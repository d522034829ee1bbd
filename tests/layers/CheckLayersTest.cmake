# The include check passes on the tree as it is and fails once a kit file, a core file or the
# command line includes a file of a higher layer.
# Usage: cmake -DSOURCE_DIR=<src> -DCHECK=<CheckLayers.cmake> -DWORK_DIR=<scratch> -P CheckLayersTest.cmake

function(run_check dir expect_ok what)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -P ${CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: the check failed on a sound tree:\n${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${what}: the check passed a tree that includes upwards")
  elseif(NOT expect_ok AND NOT err MATCHES "higher layer|used by nothing")
    message(FATAL_ERROR "${what}: the check failed for another reason:\n${err}")
  endif()
endfunction()

run_check(${SOURCE_DIR} TRUE "the source tree")

# Each case: a file, and an include of a higher layer added to it.
set(cases
  "widgets/Prompter.h|app/MainWindow.h"
  "widgets/WidgetKit.cpp|editing/ItemGroup.h"
  "layout/CertificateLayout.cpp|widgets/Prompter.h"
  "store/TemplateStore.h|layout/Units.h"
  "layout/TextLayoutEngine.cpp|paint/CertificatePainter.h"
  "layout/PageLayout.h|output/PdfFile.h"
  "paint/CertificatePainter.cpp|output/PdfTextLayer.h"
  "paint/BoardRendering.h|output/ui/DesignBoard.h"
  "output/PrintJob.cpp|widgets/Prompter.h"
  "output/BatchRun.h|output/ui/BatchProgressWindow.h"
  "output/ui/DesignBoard.cpp|app/MainWindow.h"
  "sheetreader/main.cpp|output/ui/PreviewArea.h"
  "base/AppPaths.cpp|store/TemplateStore.h"
  "sheet/DataSheet.h|sheet/ui/ImportDialog.h"
  "batch/BatchCommand.cpp|widgets/Prompter.h"
  "editing/ItemGroup.cpp|app/MainWindow.h")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 target)
  set(tree ${WORK_DIR}/layers-case)
  file(REMOVE_RECURSE ${tree})
  file(COPY ${SOURCE_DIR}/ DESTINATION ${tree})
  file(READ ${tree}/${file} text)
  file(WRITE ${tree}/${file} "#include \"${target}\"\n${text}")
  run_check(${tree} FALSE "${file} including ${target}")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR}/layers-case)
