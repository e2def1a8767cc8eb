#pragma once
// Command ids of the main window's menu, resources/menus/ORB_Menu.menu.

inline constexpr int CM_FILEOPEN = 101;
inline constexpr int CM_FILEPRINT = 102;
inline constexpr int CM_FILEPREVIEW = 106;
inline constexpr int CM_PAGESETUP = 103;
inline constexpr int CM_EXIT = 104;
inline constexpr int CM_FONT = 111;
