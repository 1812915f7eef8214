# AddressSanitizer (leak checks included) and UndefinedBehaviorSanitizer for
# every target, halting on the first report. Out-of-range float to integer
# casts and signed overflow are named on their own so that they stay in
# whatever the undefined group holds. -O1 with line tables keeps the build
# quick and the reports readable.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TWINPATH_SANITIZE needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()
set(TWINPATH_SANITIZE_FLAGS
  -fsanitize=address,undefined,float-cast-overflow,signed-integer-overflow
  -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${TWINPATH_SANITIZE_FLAGS} -O1 -gline-tables-only)
add_link_options(${TWINPATH_SANITIZE_FLAGS})
