# cmake -P script of the windows_package target: lays out the portable folder (the game,
# data/, assets/, the licences), zips it, and builds the NSIS installer from the same folder.
# BUILD, SOURCE, STAGE, EXE, ZIP and MAKENSIS come from cmake/windows.cmake.
set(root "${BUILD}/stage")
set(dir "${root}/${STAGE}")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${dir}")
file(COPY "${EXE}" DESTINATION "${dir}")
file(COPY "${BUILD}/data" "${BUILD}/assets" DESTINATION "${dir}")
file(COPY "${SOURCE}/LICENSE" "${SOURCE}/CREDITS" DESTINATION "${dir}")
file(COPY "${SOURCE}/packaging/windows/README.txt" DESTINATION "${dir}")
# the stamp of every file is the source's last commit time, so two builds zip alike
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${SOURCE}" log -1 --format=%ct OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(epoch)
  execute_process(COMMAND find "${dir}" -exec touch -h -d "@${epoch}" {} +)
endif()

if(NOT ZIP)
  message(FATAL_ERROR "zip is missing (Debian: zip)")
endif()
set(zip_file "${BUILD}/${STAGE}.zip")
file(REMOVE "${zip_file}")
execute_process(COMMAND sh -c "find '${STAGE}' | LC_ALL=C sort | '${ZIP}' -X -q -9 '${zip_file}' -@"
                WORKING_DIRECTORY "${root}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zip failed: ${rc}")
endif()

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis is missing (Debian: nsis)")
endif()
execute_process(COMMAND "${MAKENSIS}" -V2 "-DSTAGE_DIR=${dir}" "-DOUT_FILE=${BUILD}/${STAGE}-setup.exe"
                        "${BUILD}/installer.nsi" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "makensis failed: ${rc}")
endif()
message(STATUS "windows: ${zip_file}")
message(STATUS "windows: ${BUILD}/${STAGE}-setup.exe")
