# Sources are found by folder so that adding a file needs no edit here.
function(dw_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The runner's areas from the bottom up: each may use the areas before it and none after it.
# The builtin bodies of every area (the script face) come after the last area, then main.
set(DW_RUNNER_AREAS core value object variable code io ds gamedata graphics skeleton sprite font input room physics particle audio vm)

# Whether a runner path (relative to runner/) is part of the script face: a builtin family's
# bodies and registration, or the math over argument lists that bodies and compiled code share.
function(dw_is_face_source path out)
  if(path MATCHES "(^|/)builtins_[a-z0-9_]+\\.(cpp|h)$" OR path MATCHES "(^|/)value/math_values\\.(cpp|h)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
