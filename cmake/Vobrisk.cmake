# SPDX-License-Identifier: GPL-3.0-or-later
# Shared compile settings for every target of the project.
add_library(vobrisk_options INTERFACE)
target_compile_options(vobrisk_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                 -Wno-missing-field-initializers)
if(VOBRISK_WERROR)
  target_compile_options(vobrisk_options INTERFACE -Werror)
endif()
if(VOBRISK_SANITIZE)
  target_compile_options(vobrisk_options INTERFACE -fsanitize=address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vobrisk_options INTERFACE -fsanitize=address,undefined)
endif()
if(VOBRISK_TSAN)
  if(VOBRISK_SANITIZE)
    message(FATAL_ERROR "VOBRISK_TSAN and VOBRISK_SANITIZE exclude each other")
  endif()
  target_compile_options(vobrisk_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(vobrisk_options INTERFACE -fsanitize=thread)
endif()
target_include_directories(vobrisk_options INTERFACE ${PROJECT_SOURCE_DIR})

# Each installed part's folder, relative to the programs' folder and absolute.
foreach(part ENGINE ENCODER DATA)
  file(RELATIVE_PATH from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${VOBRISK_INSTALL_${part}DIR})
  target_compile_definitions(vobrisk_options INTERFACE
                             VOBRISK_${part}_FROM_BIN="${from_bin}"
                             VOBRISK_${part}_DIR="${CMAKE_INSTALL_PREFIX}/${VOBRISK_INSTALL_${part}DIR}")
endforeach()

# vobrisk_area_library(NAME DIR [LIBS...]): a static library of every .cpp in DIR.
function(vobrisk_area_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC vobrisk_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE vobrisk_options ${ARGN})
  endif()
endfunction()

# The cores one encode in a test may use.
set(VOBRISK_TEST_ENCODER_CORES 2)

# vobrisk_test(NAME DIR [LIBS...]): one GoogleTest program of every *_test.cpp in DIR.
function(vobrisk_test name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/*_support.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE vobrisk_options GTest::gtest GTest::gtest_main GTest::gmock
                                        vobrisk_test_support vobrisk_test_home ${ARGN})
  # Every authoring run starts the engine program from the test's own folder.
  if(TARGET vobrisk-engine)
    add_dependencies(${name} vobrisk-engine)
  endif()
  # Each test carries its program's name as a label, so one program's tests run alone.
  # An encode in a test uses two cores at most (VOBRISK_CORES), so `ctest -jN` on N
  # cores does not start N encoders of N lanes each; a folder whose tests nearly all
  # encode sets VOBRISK_TEST_PROCESSORS to tell ctest so.
  if(NOT DEFINED VOBRISK_TEST_PROCESSORS)
    set(VOBRISK_TEST_PROCESSORS 1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${name}
                       ENVIRONMENT VOBRISK_CORES=${VOBRISK_TEST_ENCODER_CORES}
                       PROCESSORS ${VOBRISK_TEST_PROCESSORS})
endfunction()
