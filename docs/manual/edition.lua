-- Keeps the parts of the manual meant for one edition: a block marked `::: windows`, `::: linux`,
-- `::: web` or `::: man` (or several, `::: {.linux .man}`) stays only in those editions (the
-- metadata value `edition`); unmarked text is in all of them. With `pictures=no` (a build that
-- cannot render the window) the pictures are left out rather than shown stale or broken.
local editions = { windows = true, linux = true, web = true, man = true }
local wanted
local pictures = true

function Meta(meta)
  wanted = pandoc.utils.stringify(meta.edition or "")
  if not editions[wanted] then
    error("edition must be windows, linux, web or man, not '" .. wanted .. "'")
  end
  pictures = pandoc.utils.stringify(meta.pictures or "yes") ~= "no"
end

local function onlyPicture(block)
  return not pictures and #block.content == 1 and block.content[1].t == "Image"
end

function Para(para)
  if onlyPicture(para) then return {} end
end

function Image(image)
  if not pictures then return {} end
end

function Div(div)
  local marked = false
  for _, class in ipairs(div.classes) do
    if class == wanted then return div.content end
    marked = marked or editions[class] ~= nil
  end
  if marked then return {} end
end

-- A terminal is too narrow for the tables: in the man page each row becomes a term (its first
-- cell) with the other cells below it.
function Table(table)
  if wanted ~= "man" then return nil end
  local items = {}
  for _, row in ipairs(pandoc.utils.to_simple_table(table).rows) do
    local rest = {}
    for i = 2, #row do
      for _, block in ipairs(row[i]) do rest[#rest + 1] = block end
    end
    items[#items + 1] = { pandoc.utils.blocks_to_inlines(row[1]), { rest } }
  end
  return pandoc.DefinitionList(items)
end

return { { Meta = Meta }, { Div = Div, Table = Table }, { Para = Para, Image = Image } }
