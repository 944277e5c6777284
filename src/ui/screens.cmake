# The screen manager and navigation, tabs and toggles, popups and alerts, and their templates.
velmora_module(velmora_game_ui
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AlertManager.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BackNavigation.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ButtonScaleAnimator.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CloseOnBack.cpp
        ${CMAKE_CURRENT_LIST_DIR}/InputPopup.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NavigationButtons.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PopupManager.cpp
        ${CMAKE_CURRENT_LIST_DIR}/QuitConfirmation.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ScreenChainDemo.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UIManager.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UIRadioToggle.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UIScreen.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UITab.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TranslatedText.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UiTemplates.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ViewKit.cpp
    DEPS velmora_runtime velmora_ui velmora_tween velmora_input velmora_localization velmora_text velmora_core
         velmora_ad_network velmora_consent)
