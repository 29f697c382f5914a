# bash completion for grid-distance                        -*- shell-script -*-

_grid_distance() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD-1]}
  local formats="dialogue tsv csv json"
  local i
  # After "--" every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      COMPREPLY=($(compgen -f -- "$cur"))
      return
    fi
  done
  # The value of --format (which may be shortened): "--format VALUE", or
  # "--format=VALUE", which bash splits into "--format", "=" and VALUE.
  local option=$prev
  [[ $prev == = ]] && option=${COMP_WORDS[COMP_CWORD-2]}
  if [[ $option == --f* && --format == "$option"* ]]; then
    COMPREPLY=($(compgen -W "$formats" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--format= --no-header --help --version -h --" \
      -- "$cur"))
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
} &&
  complete -o filenames -F _grid_distance grid-distance

# ex: filetype=sh
