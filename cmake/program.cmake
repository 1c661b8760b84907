# What every program of the project gets, applied per target with
# ohne_program(TARGET DESCRIPTION):
# - on Windows a version resource from the project's version, its own icon
#   and the application manifest, and a PE header that names the oldest
#   Windows the program's imports load on (Vista, 6.0);
# - in the release configuration (OHNE_RELEASE) a static program file without
#   the sections nothing refers to.
# The release configuration itself (LTO, section-wise compiling, no build
# paths, no link time stamp) is set for the whole project in this file.

option(OHNE_RELEASE "Build the programs as released: LTO, unused code dropped, no build paths" OFF)

# The copyright year is the year of SOURCE_DATE_EPOCH when it is set, which
# the release takes from the commit, so the same commit gives the same year.
string(TIMESTAMP OHNE_YEAR "%Y" UTC)
set(OHNE_COMPANY "Projekt Monatskalender ohne Feiertage")
set(OHNE_PRODUCT "Monatskalender ohne Feiertage")
set(OHNE_COPYRIGHT "Copyright (C) ${OHNE_YEAR} ${OHNE_COMPANY}")

if(OHNE_RELEASE)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  # The build's own folders are named "." and "build" in what the compiler
  # writes; the link takes the names too, as LTO compiles again there.
  set(prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-ffunction-sections;-fdata-sections;${prefix_maps}>")
  add_link_options(-Wl,--gc-sections ${prefix_maps})
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

if(WIN32)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

function(ohne_program target description)
  set_property(GLOBAL APPEND PROPERTY OHNE_PROGRAMS ${target})
  if(OHNE_RELEASE AND NOT OHNE_SANITIZE AND NOT OHNE_FUZZ)
    target_link_options(${target} PRIVATE -static)
  endif()
  if(NOT WIN32)
    return()
  endif()
  # Windows 6.0 (Vista) is the oldest whose system DLLs have every function
  # the programs import; the header says so rather than mingw's default XP.
  target_link_options(${target} PRIVATE
    -Wl,--major-subsystem-version,6,--minor-subsystem-version,0
    -Wl,--major-os-version,6,--minor-os-version,0)

  # Each program its own icon, drawn under the program's name (tepa: the
  # calendar sheet, tepa-pdf: the printed page).
  set(OHNE_ICON ${PROJECT_BINARY_DIR}/release/${target}.ico)
  add_custom_command(
    OUTPUT ${OHNE_ICON}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/release/draw_icon.py ${target} ${OHNE_ICON}
    DEPENDS ${PROJECT_SOURCE_DIR}/release/draw_icon.py
    COMMENT "Drawing the icon of ${target}")
  add_custom_target(ohne_icon_${target} DEPENDS ${OHNE_ICON})

  set(OHNE_NAME ${target})
  set(OHNE_DESCRIPTION ${description})
  set(OHNE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/release/${target}.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/release/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/release/program.manifest.in ${OHNE_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/release/program.rc.in ${rc}.in @ONLY)
  # The file name the program is built under, known only at generation.
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
                              "${OHNE_ICON};${OHNE_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} ohne_icon_${target})
endfunction()

# Once the whole project is read: the companion program gets the same, where
# the project has it, and programs.txt in the build folder lists the program
# files, one full path a line, for the release to pack.
function(ohne_programs_done)
  get_property(programs GLOBAL PROPERTY OHNE_PROGRAMS)
  if(TARGET tepa-pdf AND NOT tepa-pdf IN_LIST programs)
    ohne_program(tepa-pdf "Monatskalender ohne Feiertage als PDF")
    get_property(programs GLOBAL PROPERTY OHNE_PROGRAMS)
  endif()
  set(names "")
  foreach(program IN LISTS programs)
    string(APPEND names "$<TARGET_FILE:${program}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/programs.txt CONTENT "${names}")
endfunction()
cmake_language(DEFER CALL ohne_programs_done)
