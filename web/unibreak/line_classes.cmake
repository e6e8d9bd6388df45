# zy_line_classes(out): the rule that writes the class table of LINE_BREAK_TXT to out.
function(zy_line_classes out)
  set(awk_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/line_classes.awk")
  add_custom_command(OUTPUT "${out}"
    COMMAND sh -c "awk -f '${awk_script}' '${LINE_BREAK_TXT}' > '${out}'"
    DEPENDS "${awk_script}" "${LINE_BREAK_TXT}"
    VERBATIM)
endfunction()
