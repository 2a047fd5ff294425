# Common settings of every target of the project: warnings and sanitizers.
function(cff_target_defaults target)
  target_link_libraries(${target} PRIVATE cff_warnings cff_sanitizers)
endfunction()
