# bash completion for grid-distance                        -*- shell-script -*-

# File names, one per line so that a name with a blank stays whole; bash
# quotes them on the command line.
_grid_distance_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_grid_distance() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD-1]}
  local formats="dialogue tsv csv json" inputs="words lines tsv csv json jsonl ndjson"
  local i
  # After "--" every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _grid_distance_files "$cur"
      return
    fi
  done
  # The value of --format or --input (either may be shortened): "--format
  # VALUE", or "--format=VALUE", which bash splits at "=" into "--format",
  # "=" and VALUE; with the cursor right after "=", the current word is "="
  # itself and the value typed so far is empty.
  local option=$prev
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]]; then
    option=${COMP_WORDS[COMP_CWORD-2]}
  fi
  local values=
  if [[ $option == -f || ($option == --f* && --format == "$option"*) ]]; then
    values=$formats
  elif [[ $option == -i || ($option == --i* && --input == "$option"*) ]]; then
    values=$inputs
  fi
  if [[ -n $values ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
    return
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W \
      "--columns= --draw --format= --input= --max-errors= --no-header \
       --separator= --help --version \
       -f -i -h --" \
      -- "$cur")
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] &&
      compopt -o nospace 2>/dev/null
    return
  fi
  _grid_distance_files "$cur"
} &&
  complete -F _grid_distance grid-distance

# ex: filetype=sh
