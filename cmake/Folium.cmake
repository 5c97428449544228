# One static library per source folder, named folium_<folder>.
# Sources are picked up by pattern so that adding a file needs no edit here:
#   foo.cpp            library code
#   foo_test.cpp       GoogleTest cases, linked into folium_<folder>_tests
#   foo_bench.cpp      Google Benchmark cases, linked into folium_<folder>_bench
#   foo_fuzz.cpp       one libFuzzer target each (FOLIUM_FUZZ builds only)
#   *_main.cpp         program entry points, built by the folder's own CMakeLists
function(folium_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources)
  set(test_sources)
  set(bench_sources)
  set(fuzz_sources)
  foreach(src ${all_sources})
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_bench\\.cpp$")
      list(APPEND bench_sources ${src})
    elseif(src MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_sources ${src})
    elseif(NOT src MATCHES "_main\\.cpp$")
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  add_library(folium_${name} STATIC ${lib_sources})
  target_include_directories(folium_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(folium_${name} PUBLIC ${ARG_DEPS})

  if(FOLIUM_TESTS AND test_sources)
    add_executable(folium_${name}_tests ${test_sources})
    target_link_libraries(folium_${name}_tests PRIVATE folium_${name} GTest::gtest_main GTest::gmock)
    target_compile_definitions(folium_${name}_tests PRIVATE
      FOLIUM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      FOLIUM_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/test_tmp")
    gtest_discover_tests(folium_${name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS ${name})
  endif()
  if(FOLIUM_BENCH AND bench_sources AND NOT FOLIUM_FUZZ)
    add_executable(folium_${name}_bench ${bench_sources})
    target_link_libraries(folium_${name}_bench PRIVATE folium_${name} benchmark::benchmark_main)
  endif()
  if(FOLIUM_FUZZ)
    foreach(src ${fuzz_sources})
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${stem} ${src})
      target_link_libraries(${stem} PRIVATE folium_${name})
      target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
      set_property(GLOBAL APPEND PROPERTY FOLIUM_FUZZ_TARGETS ${stem})
    endforeach()
  endif()
endfunction()
