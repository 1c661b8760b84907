# What every program of the project gets, applied per target with
# ohne_program(TARGET DESCRIPTION):
# - on Windows a version resource from the project's version, its own icon
#   and the application manifest, and a PE header that names the oldest
#   Windows the program's imports load on (Vista, 6.0);
# - a static program file (on Windows every program is, see CMakeLists.txt).
# The release configuration itself (LTO, section-wise compiling, no build
# paths, no link time stamp) is set for the whole project in this file.

option(OHNE_RELEASE "Build the programs as released: LTO, unused code dropped, no build paths" OFF)
option(OHNE_STATIC "Link the programs statically" ON)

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
  if(NOT WIN32)
    # A self-contained program file starts faster (no shared libraries to
    # load) and runs wherever it is copied to; the sanitizers and the fuzzer
    # need their runtimes shared.
    if(OHNE_STATIC AND NOT OHNE_SANITIZE AND NOT OHNE_FUZZ)
      target_link_options(${target} PRIVATE -static)
    endif()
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
