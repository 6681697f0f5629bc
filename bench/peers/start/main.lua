-- LÖVE's start of a one-line game: the first frame drawn ends it. With TEXTURES=<folder> every PNG
-- in it is loaded as an image first (the game's texture pages, as a recorded scene holds them), and
-- the resident memory at the first frame is printed. With HOLD set the textures are drawn at full
-- size and the window stays until the program is ended, so the picture can be seen on the screen.
local folder = os.getenv("TEXTURES")
local images = {}
if folder and folder ~= "" then
  local list = io.popen('ls "' .. folder .. '"')
  for name in list:lines() do
    if name:match("%.png$") then
      local f = assert(io.open(folder .. "/" .. name, "rb"))
      local data = love.image.newImageData(love.filesystem.newFileData(f:read("*a"), name))
      f:close()
      images[#images + 1] = love.graphics.newImage(data)
      data:release()
    end
  end
  list:close()
end
local hold = os.getenv("HOLD")
function love.draw()
  local scale = hold and 1 or 0.01
  for i = 1, #images do love.graphics.draw(images[i], 0, 0, 0, scale, scale) end
  if hold then return end
  collectgarbage()
  local status = io.open("/proc/self/status")
  local kb = status and status:read("*a"):match("VmRSS:%s*(%d+)") or "0"
  if status then status:close() end
  print("love start images=" .. #images .. " rss_kb=" .. kb)
  love.event.quit()
end
