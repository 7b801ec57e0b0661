# What loamgraft-cli's --help lists, for the tests that hold the manual page and the completion
# to it. Sourced.

# The names the entries of the list `name` start with ("Subcommands", "Options"): a line
# "  -o,--output TEXT REQUIRED  ..." gives -o and --output, a line each.
help_list() {
  awk -v list="$2" '
    /^[A-Za-z]+:$/ { inside = ($0 == list ":"); next }
    inside && /^  [^ ]/ { split($1, names, ","); for (i in names) print names[i] }
  ' <<<"$1"
}
