# dialogs: the plug-in's dialogs and their controls (the XP-look button and
# its drawing helpers, the picture buttons, the image painter), on the
# framework layer; the plug-in and its tests link it.
if(WIN32)
    add_library(dialogs STATIC
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ColorHls.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/HoverTracker.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/BufferDC.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ScopedPen.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ScopedBrush.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ButtonXP.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ToolTipButton.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/ToolTipRessourceButton.cpp
        ${CMAKE_CURRENT_LIST_DIR}/dialogs/PJAImage.cpp)
    target_include_directories(dialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR}/dialogs)
    target_link_libraries(dialogs PUBLIC afx)
endif()
