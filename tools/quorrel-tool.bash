# bash completion for quorrel-tool: the commands, their options, the values of
# --method and --audio, archives for the archive argument, files elsewhere.

_quorrel_tool_files() {  # _quorrel_tool_files [archives|folders]: into COMPREPLY
    local cur=$1 kind=${2:-}
    compopt -o filenames 2>/dev/null
    case $kind in
        archives) mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[rR][aA][rR]' -- "$cur") ;;
        folders) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
        *) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    esac
}

_quorrel_tool() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="pack list extract test decode text help"
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]} options
    case $command in
        pack) options="--base --method --solid --audio --mtime --password-file --quiet --help" ;;
        list) options="--password-file --help" ;;
        extract) options="-o --force --password-file --quiet --help" ;;
        test) options="--password-file --quiet --help" ;;
        decode | text) options="--help" ;;
        help)
            ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            return
            ;;
        *) return ;;
    esac

    # The value of an option.
    case $prev in
        --method) mapfile -t COMPREPLY < <(compgen -W "store fast normal best" -- "$cur"); return ;;
        --audio) mapfile -t COMPREPLY < <(compgen -W "auto on off" -- "$cur"); return ;;
        --base) _quorrel_tool_files "$cur" folders; return ;;
        --password-file | -o) _quorrel_tool_files "$cur"; return ;;
        --mtime) return ;;
    esac

    # Which argument this is, options and their values left out.
    local i argument=0 optionsEnd=
    for ((i = 2; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --) [[ $optionsEnd ]] && ((argument++)); optionsEnd=1 ;;
            --base | --method | --audio | --mtime | --password-file | -o) [[ $optionsEnd ]] && ((argument++)) || ((i++)) ;;
            -*) [[ $optionsEnd ]] && ((argument++)) ;;
            *) ((argument++)) ;;
        esac
    done
    if [[ $cur == -* && ! $optionsEnd ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    case $command:$argument in
        pack:0 | list:0 | extract:0 | test:0) _quorrel_tool_files "$cur" archives ;;
        list:* | test:* | extract:*) ;;  # names inside the archive, or nothing more
        *) _quorrel_tool_files "$cur" ;;
    esac
}

complete -F _quorrel_tool quorrel-tool
