# The small widgets (cool-down button, input filter, option selector, slider text) and the
# layout and look modifiers that views and their animations call.
velmora_module(velmora_ui_widgets
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CooldownButton.cpp
        ${CMAKE_CURRENT_LIST_DIR}/InputFieldFilter.cpp
        ${CMAKE_CURRENT_LIST_DIR}/OptionSelector.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SliderValueOnText.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LayoutGroupForceUpdater.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UISizeController.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UILookModifiers.cpp
    DEPS velmora_runtime velmora_ui velmora_tween velmora_localization)
