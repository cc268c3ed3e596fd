# Where each kind of binary goes: deliverables into dist/ (the install
# folder), stand-ins into sim/, tests into tests/.
function(trelvo_deliverable target)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${TRELVO_DIST_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${TRELVO_DIST_DIR}
        PREFIX "")
endfunction()

# Writes the module-definition file source to output in this architecture's
# form: only 32-bit x86 decorates __stdcall names, the 64-bit test build has
# one form. Only a change rewrites it, so that configuring relinks nothing.
function(trelvo_def_file source output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} def)
    if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
        string(REGEX REPLACE "=[A-Za-z]+@[0-9]+" "" def "${def}")
    endif()
    file(GENERATE OUTPUT ${output} CONTENT "${def}")
endfunction()

function(trelvo_sim target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TRELVO_SIM_DIR} PREFIX "")
endfunction()

# trelvo_test(NAME SOURCES... [LIBS ...] [PROCESS] [SHIPPED] [DEPENDS targets...])
# A GoogleTest program run under Wine by ctest. PROCESS marks tests that start
# the deliverables and stand-ins: they share the registry, window titles and
# ports of one prefix, so they run one at a time. SHIPPED marks the tests that
# prove what only the 32-bit files of dist/ can show (calling forms, thiscall
# slots, 32-bit COM registration, the games' 32-bit addresses): label
# "stage32", run from the 32-bit build even where the rest runs as a 64-bit
# twin (scripts/run-stage32).
function(trelvo_test name)
    cmake_parse_arguments(T "PROCESS;SHIPPED" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
    add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${T_LIBS} trelvo_test_support GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TRELVO_TEST_DIR})
    if(T_DEPENDS)
        add_dependencies(${name} ${T_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    if(T_PROCESS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine-desktop LABELS process)
        set(timeout 600)
    else()
        set_tests_properties(${name} PROPERTIES LABELS unit)
        set(timeout 300)
    endif()
    # The emulated machine sets its own (cmake/all-tests).
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
    set_property(GLOBAL APPEND PROPERTY TRELVO_TESTS ${name})
    if(T_SHIPPED)
        set_property(TEST ${name} APPEND PROPERTY LABELS stage32)
        set_property(GLOBAL APPEND PROPERTY TRELVO_SHIPPED_TESTS ${name})
    endif()
endfunction()

# trelvo_trap_float_casts(TARGET)
# A float converted to an integer type that cannot hold it is undefined, and
# x86 happens to give INT_MIN, which is what our guards give too: a rules test
# passes with the guard or without it. Built with this, such a conversion
# traps instead, and the test program ends at once saying so. For test
# programs that compile the code under test themselves; the deliverables
# never trap.
function(trelvo_trap_float_casts target)
    # The older spelling of -fsanitize-trap=all, which GCC 12 lacks; no runtime is needed.
    target_compile_options(${target} PRIVATE -fsanitize=float-cast-overflow -fsanitize-undefined-trap-on-error)
    target_sources(${target} PRIVATE ${TRELVO_SOURCE_DIR}/tests/support/trap_report.cpp)
endfunction()
