-- The window is the recorded back buffer's size (size.txt, written by convert.py).
function love.conf(t)
  local width, height = 1280, 720
  local f = io.open((os.getenv("SCENE_DIR") or ".") .. "/size.txt")
  if f then
    width, height = f:read("*n", "*n")
    f:close()
  end
  t.window.width = width
  t.window.height = height
  t.window.vsync = 0
  t.window.title = "scene replay"
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
