# Files that the built program makes by playing the real match on the built-in boards (the hints'
# plans, the board select's catalogue), so that they follow every change of the game. A build that
# cannot run its own program (a cross build without a runner) copies a native build's file
# instead, named by a cache variable of its own.
set(GLASSFALL_HINT_PLANS ${GLASSFALL_ASSETS_OUT}/Common/Data/Hints/HintPlans.json)
set(GLASSFALL_BOARD_CATALOGUE ${GLASSFALL_ASSETS_OUT}/Common/Data/Boards/BoardCatalogue.json)

# glassfall_solved_asset(TARGET name OUTPUT file SOLVE_OPTION --write-... COPY_FROM variable
#                        [SOLVER program] SOLVING comment WITHOUT what-the-game-then-lacks)
# Copies the file COPY_FROM names when it is set; else runs `SOLVER solve SOLVE_OPTION OUTPUT`;
# with neither, TARGET makes nothing and the configure step warns.
function(glassfall_solved_asset)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUTPUT;SOLVE_OPTION;COPY_FROM;SOLVER;SOLVING;WITHOUT" "")
    get_filename_component(file_name ${arg_OUTPUT} NAME)
    set(${arg_COPY_FROM} "" CACHE FILEPATH "${file_name} of a native build, for a cross build")
    set(copy_from "${${arg_COPY_FROM}}")
    if(copy_from)
        add_custom_command(
            OUTPUT ${arg_OUTPUT}
            COMMAND ${CMAKE_COMMAND} -E copy ${copy_from} ${arg_OUTPUT}
            DEPENDS ${copy_from} glassfall_assets
            COMMENT "Copying ${file_name} from ${copy_from}")
    elseif(arg_SOLVER)
        add_custom_command(
            OUTPUT ${arg_OUTPUT}
            COMMAND ${arg_SOLVER} solve ${arg_SOLVE_OPTION} ${arg_OUTPUT}
            DEPENDS ${arg_SOLVER}
            COMMENT "${arg_SOLVING}")
    else()
        message(WARNING "A cross build without ${arg_COPY_FROM}: ${arg_WITHOUT}")
        add_custom_target(${arg_TARGET})
        return()
    endif()
    add_custom_target(${arg_TARGET} ALL DEPENDS ${arg_OUTPUT})
endfunction()

# Both files, solved by SOLVER (empty when this build cannot run one) or copied.
function(glassfall_solved_assets solver where)
    glassfall_solved_asset(TARGET glassfall_hint_plans OUTPUT ${GLASSFALL_HINT_PLANS}
        SOLVE_OPTION --write-hint-plans COPY_FROM GLASSFALL_HINT_PLANS_FROM SOLVER "${solver}"
        SOLVING "Solving the stage boards for the hints${where}"
        WITHOUT "the game shows no hints")
    glassfall_solved_asset(TARGET glassfall_board_catalogue OUTPUT ${GLASSFALL_BOARD_CATALOGUE}
        SOLVE_OPTION --write-board-catalogue COPY_FROM GLASSFALL_BOARD_CATALOGUE_FROM
        SOLVER "${solver}"
        SOLVING "Solving every built-in board for the board select${where}"
        WITHOUT "no board select")
endfunction()
