-- Items of the shop.
local sword = L('item.sword')
local title = "hud-title"
