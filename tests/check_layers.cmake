# The layers of the source tree, checked on every test run (`layer_check`): a folder
# includes only from its own layer and those below it.
#   app/                                       the window: may include anything
#   pages/ calc/ alarms/ options/ about/       the pages: never app/ (nor the window's form)
#   widgets/                                   our own widgets: never app/
#   text/ platform/                            no widgets/, no page folder, no app/
# Run as: cmake -DSOURCE_DIR=<top of the tree> -P check_layers.cmake

set(above_pages "app")
set(above_widgets "app|widgets|pages|calc|alarms|options|about")
set(rules
    "text=${above_widgets}"
    "platform=${above_widgets}"
    "widgets=${above_pages}"
    "pages=${above_pages}"
    "calc=${above_pages}"
    "alarms=${above_pages}"
    "options=${above_pages}"
    "about=${above_pages}")

set(failures "")
foreach(rule IN LISTS rules)
    string(REPLACE "=" ";" parts "${rule}")
    list(GET parts 0 dir)
    list(GET parts 1 banned_regex)
    # The window's form belongs to app/ as much as its headers do.
    set(include_regex "^[ \t]*#[ \t]*include[ \t]*[\"<](((${banned_regex})/)|ui_mainf\\.h)")
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} hits REGEX "${include_regex}")
        foreach(hit IN LISTS hits)
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
            string(STRIP "${hit}" hit)
            string(APPEND failures "  ${shown}: ${hit}\n")
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that climb a layer:\n${failures}")
endif()
message(STATUS "Layers: no include climbs")
