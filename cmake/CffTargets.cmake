# Common settings of every target of the project: warnings and sanitizers.
function(cff_target_defaults target)
  target_link_libraries(${target} PRIVATE Cff::warnings Cff::sanitizers)
endfunction()
