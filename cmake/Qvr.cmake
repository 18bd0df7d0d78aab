# Helpers shared by the subsystem folders. Sources are picked up by folder, so adding a
# file never needs an edit here: *_test.cpp files are tests, main.cpp is a program entry,
# everything else belongs to the folder's library.

# qvr_sources(<out-var> <dir> [EXCLUDE_DIRS d1 d2 ...])
function(qvr_sources out dir)
  cmake_parse_arguments(A "" "" "EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/testdata/")
  foreach(d ${A_EXCLUDE_DIRS})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${d}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# qvr_has_cpp(<out-var> <list...>) : true when the list holds at least one .cpp
function(qvr_has_cpp out)
  set(found FALSE)
  foreach(f ${ARGN})
    if(f MATCHES "\\.cpp$")
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# qvr_tests(<root-dir> LIBS ...) : one test program per folder below <root-dir> that holds
# *_test.cpp files, named after the folder (engine/core -> engine_core_tests).
function(qvr_tests root)
  if(NOT QVR_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${root}/*_test.cpp)
  set(dirs "")
  foreach(t ${tests})
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${d})
    string(REPLACE "/" "_" name ${rel})
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*_test.cpp)
    add_executable(${name}_tests ${srcs})
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON
      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      QVR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QVR_TEST_DIR="${d}" QVR_TEST_PROGRAM)
    add_test(NAME ${name} COMMAND ${name}_tests)
    # Each test program gets temporary, home and settings folders of its own in the build
    # tree, so test programs, and test runs in other checkouts, never share scratch files; a
    # qvrX started by a test registers the template type there, not in the user's data folder.
    set(tmp ${PROJECT_BINARY_DIR}/testtmp/${name})
    file(MAKE_DIRECTORY ${tmp})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QVR_HOME=${PROJECT_BINARY_DIR}/testhome/${name};XDG_CONFIG_HOME=${PROJECT_BINARY_DIR}/testhome/${name}/config;TMPDIR=${tmp};TEST_TMPDIR=${tmp};XDG_DATA_HOME=${tmp}/xdg-data;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
      TIMEOUT 900)
  endforeach()
endfunction()

# qvr_desktop_test(<name> <test> <target> [ARGS ...]) : the test program <target> of the
# test <test> run again, as <name>, on a desktop of its own (scripts/desktop-run.sh: a private
# Xvfb display with the openbox window manager), where windows are stacked, placed and
# focused as a user sees them; with folders of its own. Only when Xvfb and openbox are
# installed; QVR_DESKTOP_TESTS in the caller's scope says whether they are.
# NO_WINDOW_MANAGER: the display is left without a window manager, for a test that plays one.
# SCREEN <width>x<height>: the display's size, where a test needs a screen other than 1920x1080.
function(qvr_desktop_test name of target)
  cmake_parse_arguments(A "NO_WINDOW_MANAGER" "SCREEN" "ARGS" ${ARGN})
  find_program(QVR_XVFB Xvfb)
  find_program(QVR_OPENBOX openbox)
  if(NOT QVR_TESTS OR NOT TARGET ${target} OR NOT QVR_XVFB OR NOT QVR_OPENBOX)
    set(QVR_DESKTOP_TESTS OFF PARENT_SCOPE)
    return()
  endif()
  get_test_property(${of} ENVIRONMENT env)
  string(REPLACE "/${of};" "/${name};" env "${env}")
  string(REPLACE "/${of}/" "/${name}/" env "${env}")
  string(REPLACE "QT_QPA_PLATFORM=offscreen" "QT_QPA_PLATFORM=xcb" env "${env}")
  if(A_NO_WINDOW_MANAGER)
    list(APPEND env "QVR_WINDOW_MANAGER=none")
  endif()
  if(A_SCREEN)
    list(APPEND env "QVR_SCREEN=${A_SCREEN}")
  endif()
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/testtmp/${name})
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/desktop-run.sh $<TARGET_FILE:${target}> ${A_ARGS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  set(QVR_DESKTOP_TESTS ON PARENT_SCOPE)
endfunction()
