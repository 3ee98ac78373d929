# quorvel_folder_library(<target> [DEPS ...]): one static library from every .cpp
# of the current folder (and its subfolders), with the repository root on the include path.
function(quorvel_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${target} STATIC ${srcs} ${hdrs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# quorvel_test(<name> DEPS ... [SCREENS WxH ...]): one GoogleTest executable from the .cpp files
# of the current folder. With SCREENS every test runs once per screen size, named "WxH/Suite.Test",
# its program given --screen=WxH.
function(quorvel_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SCREENS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock quorvel_testsupport)
  if(NOT ARG_SCREENS)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${QUORVEL_BIN}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  foreach(screen ${ARG_SCREENS})
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${QUORVEL_BIN}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      TEST_PREFIX "${screen}/"
      EXTRA_ARGS "--screen=${screen}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
