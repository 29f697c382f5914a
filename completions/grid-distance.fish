# fish completion for grid-distance

complete -c grid-distance -s i -l input -x -a 'words lines tsv csv json jsonl ndjson' -d 'How to read the input'
complete -c grid-distance -s f -l format -x -a 'dialogue tsv csv json' -d 'What to write for each pair'
complete -c grid-distance -l columns -x -d 'The columns of x1, y1, x2 and y2: names or positions'
complete -c grid-distance -l separator -x -a ', ; tab \| :' -d 'The separator of csv fields'
complete -c grid-distance -l draw -d 'Picture each path under its report'
complete -c grid-distance -l max-errors -x -d 'Error lines written for each file, 0 for all'
complete -c grid-distance -l no-header -d 'Leave out the header line of tsv and csv'
complete -c grid-distance -s h -l help -d 'Display help and exit'
complete -c grid-distance -l version -d 'Output version information and exit'
complete -c grid-distance -F
