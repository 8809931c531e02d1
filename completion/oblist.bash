# bash completion for oblist:  oblist lib {zt | ms} char run [[spec]...spec]
#
# Argument 1, the library name, completes directories (it may carry a
# directory part), or, begun with "--", the options --help and --version; argument 2 is zt or ms, argument 4 y or n, each in the
# letter case begun with; argument 3, the replacement character, has no
# completion; every further argument is an object file spec and completes
# .OBJ files in any letter case, and directories.

_oblist() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local words
    COMPREPLY=()
    case $COMP_CWORD in
    1)
        if [[ $cur == --* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--help --version' -- "$cur")
            return
        fi
        compopt -o filenames -o nospace 2>/dev/null || :
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    2) words='zt ms' ;;
    3) return ;;
    4) words='y n' ;;
    *)
        compopt -o filenames 2>/dev/null || :
        mapfile -t COMPREPLY < <(
            compgen -f -X '!*.[oO][bB][jJ]' -- "$cur"
            compgen -d -X '*.[oO][bB][jJ]' -- "$cur"
        )
        return
        ;;
    esac
    # The program takes either case; complete in the case begun with.
    case $cur in
    [[:upper:]]*) words=${words^^} ;;
    esac
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}

complete -F _oblist oblist
