-- A window of the game's size; the modules a one-line game leaves on.
function love.conf(t)
  t.window.width = 1440
  t.window.height = 900
  t.window.vsync = 0
  t.window.title = "start"
end
