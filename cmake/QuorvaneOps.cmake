# Expands core/ops/operations.tbl into C++ in the build tree, at configure time. Editing the table
# or the generator re-runs the configuration, and the generator rewrites only files whose text
# changed, so an untouched table rebuilds nothing. The outputs never enter the source tree.
set(QUORVANE_OPS_TABLE ${CMAKE_SOURCE_DIR}/core/ops/operations.tbl)
set(QUORVANE_OPS_GENERATOR ${CMAKE_SOURCE_DIR}/tools/gen_quorvane_ops.py)
set(QUORVANE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/quorvane)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${QUORVANE_OPS_TABLE} ${QUORVANE_OPS_GENERATOR})

foreach(what IN ITEMS table core binding smoke)
    execute_process(
        COMMAND ${Python3_EXECUTABLE} ${QUORVANE_OPS_GENERATOR} ${QUORVANE_OPS_TABLE}
                ${QUORVANE_GENERATED_DIR} ${what}
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Generating the core operations (${what}) failed")
    endif()
endforeach()

# Each family gets its descriptors (QuorvaneSessionOpTable.h), its entries' native signatures
# (QuorvaneSessionWire.h), its facade class (QuorvaneSessionOps) and the stand-in's exports of its
# entries (QuorvaneSessionWireExports.cpp): an edit of one family's rows recompiles only what uses
# that family, and the few places that walk every operation (QuorvaneOpTable.h).
set(QUORVANE_FAMILIES General Flag Install Main Session Cm)
set(QUORVANE_BINDING_SOURCES
    ${QUORVANE_GENERATED_DIR}/QuorvaneOpTypes.h ${QUORVANE_GENERATED_DIR}/QuorvaneOpTable.h)
set(QUORVANE_CORE_SOURCES)
foreach(family IN LISTS QUORVANE_FAMILIES)
    set(stem ${QUORVANE_GENERATED_DIR}/Quorvane${family})
    list(APPEND QUORVANE_BINDING_SOURCES
        ${stem}OpTable.h ${stem}Wire.h ${stem}Ops.h ${stem}Ops.cpp)
    list(APPEND QUORVANE_CORE_SOURCES ${stem}WireExports.cpp)
endforeach()
set(QUORVANE_SMOKE_SOURCES ${QUORVANE_GENERATED_DIR}/QuorvaneEveryOperation.cpp)

# The descriptor table and the C ABI, shared by the binding and the stand-in core.
add_library(quorvane_abi INTERFACE)
target_include_directories(quorvane_abi INTERFACE
    ${QUORVANE_GENERATED_DIR} ${CMAKE_SOURCE_DIR}/core/abi)
